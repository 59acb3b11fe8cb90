#pragma once

#include <string>

// The text of a page fixture in tests/site/fixtures, read as UTF-8.
std::u16string FixtureText(const char* name);

// The base URLs the fixtures are written for.
inline constexpr char16_t kTestForumUrl[] = u"http://forum.test";
inline constexpr char16_t kTestImageUrl[] = u"http://img.test";
