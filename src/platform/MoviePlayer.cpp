/*
 * NewMovie calls the factory SetMovieFactory installed, or, when none is, makes an FFmpeg movie
 * decoded in a child.
 */
#include "platform/MoviePlayer.h"

namespace {
MovieFactory movieFactory = nullptr;
}

std::unique_ptr<Movie> NewMovie(MovieSoundOutput* sound) {
  return movieFactory ? movieFactory(sound) : NewFFmpegMovieInChild(sound);
}

MovieFactory SetMovieFactory(MovieFactory factory) {
  MovieFactory previous = movieFactory;
  movieFactory = factory;
  return previous;
}
