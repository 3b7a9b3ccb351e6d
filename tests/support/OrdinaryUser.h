// Parts of a test that must run as an ordinary user: the suite runs as the
// superuser in CI, who may open, write and lock what a user cannot.
#pragma once

#include <chrono>
#include <functional>
#include <string>

// The user and group a superuser's test takes (nobody's).
constexpr unsigned kOrdinaryUserId = 65534;

// Gives the folder and everything in it to that user when the test runs as
// the superuser (nothing otherwise), so that its work can use them.
void GiveToOrdinaryUser(const std::string& path);
// Runs work in a forked child as an ordinary user: the suite's own user, or
// user and group kOrdinaryUserId with no other groups when the suite runs as
// the superuser. Answers what work returned (0 to 254), 255 when the child
// could not drop its rights, or -1 when it did not end normally by the
// deadline; a child still running then is killed, so a hang fails the test
// instead of holding it.
int RunAsOrdinaryUser(const std::function<int()>& work, std::chrono::milliseconds deadline = std::chrono::seconds(10));
