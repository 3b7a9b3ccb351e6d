/*
 * Tests picture handling against a 100 by 100, 32-bit pixmap that each test creates and destroys.
 * Pictures built from pixel arrays or recorded from the pixmap are drawn stretched into
 * rectangles, at points, centred, or standing on a base line, and are read back pixel by pixel
 * through At. Further tests load pictures and icons from PNG files and check the error codes for
 * missing, unusable and unreadable items. The last test checks that picture errors are reported as
 * fatal dialogs, depending on the resource error that is set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "foundation/Paths.h"
#include "graphics/GameWindow.h"
#include "graphics/PNGFile.h"
#include "graphics/Pictures.h"
#include "graphics/PixMapRegistry.h"
#include "graphics/Ports.h"
#include "platform/QuickDrawColor.h"
#include "shell/ApplInfo.h"
#include "shell/ControlUtilities.h"
#include "support/OrdinaryUser.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

namespace {

// A picture w x h whose pixel (x, y) is 0x00RRGGBB with red x and green y.
PicHandle Gradient(SInt16 w, SInt16 h) {
  // Rows are stored top to bottom, w pixels each.
  std::vector<UInt32> pixels;
  for (SInt32 y = 0; y < h; y++)
    for (SInt32 x = 0; x < w; x++) pixels.push_back(UInt32(x) << 16 | UInt32(y) << 8);
  // Rect order is top, left, bottom, right.
  Rect frame{0, 0, h, w};
  return NewPictureFromPixels(&frame, pixels.data());
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPixMaps();
    Rect r{0, 0, 100, 100};
    // Depth 32 into pm with bounds r. If this does not return noErr, the test stops.
    ASSERT_EQ(CreatePixMap(32, &pm, &r, 0, 0, 1), noErr);
  }
  void TearDown() override {
    DestroyPixMap(&pm);
    DisposePixMaps();
    // Clears any window the test left as the game window.
    APPL.gameWindow = 0;
  }
  UInt32 At(SInt32 x, SInt32 y) {
    // Masks off the top byte so only the 0xRRGGBB colour is compared.
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + y * GetPixRowBytes(pm))[x] & 0x00FFFFFF;
  }
  PixMapHandle pm = nullptr;
};

TEST_F(Pictures, PlacedStretchedIntoARectangle) {
  PicHandle pic = Gradient(4, 2);
  Rect r{10, 20, 14, 28}, bounds{};
  // The 4 by 2 picture goes into a rectangle 4 high and 8 wide. bounds receives the picture's own
  // frame.
  Rect placed = PlacePicHandle_Rect(pic, pm, &r, nullptr, &bounds);
  EXPECT_EQ(placed.left, 20);
  EXPECT_EQ(bounds.right, 4);
  EXPECT_EQ(bounds.bottom, 2);
  EXPECT_EQ(At(20, 10), 0u);
  EXPECT_EQ(At(27, 13), 0x030100u);  // each picture pixel covers 2 x 2
  // An offset of (2, 2) into the rectangle halves to picture pixel (1, 1).
  EXPECT_EQ(At(22, 12), 0x010100u);
  // Column 28 is the rectangle's exclusive right edge.
  EXPECT_EQ(At(28, 13), 0xFFFFFFu);  // outside the rectangle: the erased pixmap
  // The coordinates 0, 0, 4, 2 give a rectangle of the picture's own size, so pixel (3, 1) maps
  // unscaled.
  Rect c = PlacePicHandle_Coord(pic, pm, 0, 0, 4, 2, nullptr, nullptr);
  EXPECT_EQ(c.right, 4);
  EXPECT_EQ(At(3, 1), 0x030100u);
  KillPicture(pic);
}

TEST_F(Pictures, PlacedAtAPointOrCentred) {
  PicHandle pic = Gradient(5, 3);
  Rect out{1, 2, 3, 4};
  // A null picture gives an empty rectangle and leaves out unchanged.
  Rect none = PlacePicHandle_Point(nullptr, pm, 5, 5, 0, nullptr, &out);
  EXPECT_EQ(none.right, 0);
  EXPECT_EQ(out.left, 2);  // untouched
  // The top left is placed at (7, 9) unscaled, so the 5 by 3 picture reaches right 12 and bottom
  // 12.
  Rect at = PlacePicHandle_Point(pic, pm, 7, 9, 0, nullptr, &out);
  EXPECT_EQ(at.left, 7);
  EXPECT_EQ(at.bottom, 12);
  EXPECT_EQ(out.right, 12);
  // Pixel (11, 11) shows picture pixel (4, 2).
  EXPECT_EQ(At(11, 11), 0x040200u);
  // Centred on the window's port rectangle, moved by (x, y).
  WindowRecord window{};
  // Half of 5 is 2 and half of 3 is 1 in integer division, so left is centre x + 3 - 2 and top is
  // centre y - 2 - 1.
  Rect centred = PlacePicHandle_Point(pic, pm, 3, -2, 1, &window, nullptr);
  Rect port = GetPortRect(&window);
  EXPECT_EQ(centred.left, port.left + (port.right - port.left) / 2 + 3 - 2);
  EXPECT_EQ(centred.top, port.top + (port.bottom - port.top) / 2 - 2 - 1);
  KillPicture(pic);
}

TEST_F(Pictures, StandingOnABaseLine) {
  PicHandle pic = Gradient(40, 20);
  Rect r{0, 0, 100, 100}, bounds{};
  // The 40 by 20 picture is centred across the 100-wide rectangle, (100 - 40) / 2 = 30, with its
  // bottom on the rectangle's bottom. r itself is updated to the placed position.
  Rect placed = PlacePicHandle_Base(pic, pm, &r, nullptr, &bounds);
  EXPECT_EQ(placed.top, 80);
  EXPECT_EQ(placed.left, 30);
  EXPECT_EQ(placed.bottom, 100);
  EXPECT_EQ(placed.right, 70);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(bounds.right, 40);
  KillPicture(pic);
}

TEST_F(Pictures, RecordedFromAPixmapAndDrawnBack) {
  Rect r{2, 3, 4, 6};
  for (SInt32 y = 2; y < 4; y++)
    for (SInt32 x = 3; x < 6; x++)
      reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + y * GetPixRowBytes(pm))[x] = UInt32(x * 16 + y);
  PicHandle pic = MakePicture(pm, &r);
  ASSERT_NE(pic, nullptr);
  Rect b;
  // The recorded picture keeps the source rectangle as its frame.
  QDGetPictureBounds(pic, &b);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.right, 6);
  Rect moved{50, 50, 52, 53};
  // Drawn at (50, 50) unscaled, so (50, 50) shows source (3, 2) and (52, 51) shows source (5, 3).
  PlacePicHandle_Rect(pic, pm, &moved, nullptr, nullptr);
  EXPECT_EQ(At(50, 50), 0x32u);
  EXPECT_EQ(At(52, 51), 0x53u);
  KillPicture(pic);
}

TEST_F(Pictures, LoadedFromPNGFiles) {
  TempFolder folder;
  // A red pixel then a blue pixel, in RGBA.
  std::vector<UInt8> rgba{255, 0, 0, 255, 0, 0, 255, 255};
  std::string path = folder / "pict.png";
  ASSERT_EQ(SavePNG(path.c_str(), rgba.data(), 2, 1, 0, nullptr, 0), 1);
  PicHandle pic = nullptr;
  Rect bounds{};
  // A name without an extension, looked up in the base folder.
  ASSERT_EQ(LoadPictFile(&pic, "pict", folder.Path().c_str(), &bounds), noErr);  // ".png" found
  EXPECT_EQ(bounds.right, 2);
  // The blue pixel reads as 0x0000FF, with blue in the low byte.
  EXPECT_EQ((*pic)->pixels[1], 0x0000FFu);
  KillPicture(pic);
  folder.Write("bad.png", "not a png");
  folder.MakeFolder("folder");
  // Nothing at the path nor with ".png" is -1, with a base folder or
  // without; an item there that the reader cannot use keeps its answer.
  const struct {
    std::string name;
    bool withBase;
    OSErr expected;
  } rows[] = {
      {"absent", true, -1},     {folder / "absent", false, -1},     {"bad.png", true, -1},
      {"folder", true, fnfErr}, {folder / "folder", false, fnfErr}, {"", false, -1},
  };
  for (const auto& row : rows) {
    pic = nullptr;
    EXPECT_EQ(LoadPictFile(&pic, row.name.c_str(), row.withBase ? folder.Path().c_str() : nullptr, nullptr),
              row.expected)
        << row.name;
    EXPECT_EQ(pic, nullptr) << row.name;
  }

  Rect out{};
  // Placed at (1, 1), so right is 1 + 2 = 3.
  Rect placed = PlacePictFile_Point(path.c_str(), pm, 1, 1, nullptr, &out);
  EXPECT_EQ(placed.right, 3);
  EXPECT_EQ(out.right, 3);
  EXPECT_EQ(At(1, 1), 0xFF0000u);
  EXPECT_EQ(At(2, 1), 0x0000FFu);
  Rect missing = PlacePictFile_Point((folder / "absent").c_str(), pm, 1, 1, nullptr, &out);
  EXPECT_EQ(missing.right, 0);
  // 2 high and 4 wide, so each pixel covers two columns: (11, 11) is red and (13, 11) is blue.
  Rect r{10, 10, 12, 14};
  PlacePictFile_Rect(path.c_str(), pm, &r, nullptr, nullptr);
  EXPECT_EQ(At(11, 11), 0xFF0000u);
  EXPECT_EQ(At(13, 11), 0x0000FFu);
}

TEST(Icons, RegisteredFromTheResourcesFolder) {
  TempFolder folder;
  SetBundlePathForTesting(folder.Path().c_str());
  std::filesystem::create_directories(GetResourcesPath());
  std::vector<UInt8> rgba(4, 255);
  ASSERT_EQ(SavePNG((GetResourcesPath() + "/speaker.png").c_str(), rgba.data(), 1, 1, 0, nullptr, 0), 1);
  // folder.Write takes a path relative to the folder, so the folder prefix and its slash are cut
  // off.
  folder.Write(GetResourcesPath().substr(folder.Path().size() + 1) + "/text.icns", "plain text");
  IconRef icon = nullptr;
  EXPECT_EQ(LoadIconFile(&icon, "speaker.png", 'HLVN', 'icns', nullptr), noErr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->creator, UInt32('HLVN'));
  EXPECT_EQ(icon->path, GetResourcesPath() + "/speaker.png");
  ReleaseIconRef(icon);
  // -1 only where nothing is; a file that the registration cannot take
  // answers the registration's error (-1 for no PNG, -43 for what it cannot
  // open), and no icon. Each runs as an ordinary user, who cannot read a
  // file of mode 000.
  std::filesystem::create_directories(GetResourcesPath() + "/folder.png");
  std::filesystem::copy_file(GetResourcesPath() + "/speaker.png", GetResourcesPath() + "/unreadable.png");
  std::filesystem::permissions(GetResourcesPath() + "/unreadable.png", std::filesystem::perms::none);
  GiveToOrdinaryUser(folder.Path());
  struct Case {
    const char* name;
    OSErr result;
  };
  for (const Case& c :
       {Case{"none.png", -1}, Case{"text.icns", -1}, Case{"folder.png", fnfErr}, Case{"unreadable.png", fnfErr}}) {
    // The child answers the code negated, as its exit status.
    EXPECT_EQ(RunAsOrdinaryUser([&] {
                IconRef none = nullptr;
                const OSErr result = LoadIconFile(&none, c.name, 'HLVN', 'icns', nullptr);
                // 254 marks a call that left an icon set. Otherwise the child exits with the
                // negated code, so -43 exits as 43.
                return none ? 254 : -result;
              }),
              -c.result)
        << c.name;
  }
  // Clears the test bundle path for later tests.
  SetBundlePathForTesting(nullptr);
}

TEST(PictErrors, ReportedByKind) {
  RecordingDialogs dialogs;
  // With noErr, nothing is reported.
  SetResError(noErr);
  // The name is a length-prefixed string: a count byte of 4, then the name.
  ReportPictError('PICT', reinterpret_cast<const unsigned char*>("\4logo"));
  EXPECT_TRUE(dialogs.Reports().empty());
  SetResError(resNotFound);
  EXPECT_THROW(ReportPictError('PICT', reinterpret_cast<const unsigned char*>("\4logo")), FatalReport);
  // The message is the type, padding and the quoted name, with an empty detail.
  EXPECT_EQ(dialogs.Reports().back().message, "PICT    \"logo\"");
  EXPECT_EQ(dialogs.Reports().back().detail, "");
  SetResError(-108);
  EXPECT_THROW(ReportPictError('PICT', reinterpret_cast<const unsigned char*>("\4logo")), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Sorry, a memory error has occured.");
  EXPECT_EQ(dialogs.Reports().back().detail, "PlacePicture_xxxx()");
  // Resets the resource error for later tests.
  SetResError(noErr);
}

}  // namespace
