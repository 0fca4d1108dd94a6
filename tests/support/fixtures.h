// Expected texts kept as files under tests/ (screen pictures, the pages'
// screens, the writer's bytes). A test compares what it got with the file;
// run with VOREL_WRITE_FIXTURES set, every test writes what it got as its
// file instead, so a change that moves many fixtures rewrites them all in one
// run and `git diff` shows what moved.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The path of the fixture tests/<name>.
std::string fixturePath(const std::string& name);

// The bytes of the fixture tests/<name> (empty when there is none).
std::string fixtureText(const std::string& name);

// The fixture tests/<name> to compare got with: with VOREL_WRITE_FIXTURES
// set, got is first written as the fixture (its folder must exist).
std::string expectedFixture(const std::string& name, const std::string& got);

// Whether got is the fixture tests/<name> (written first, as by
// expectedFixture); when not, the message shows each line that differs:
//     EXPECT_TRUE(matchesFixture("app/fixtures/showing.txt", got));
::testing::AssertionResult matchesFixture(const std::string& name, const std::string& got);

// Whether the texts are equal; when not, the message gives each line that
// differs by its number (from 1) with the expected and the got line as text,
// control bytes shown as escapes ("\r", "\x1b"), everything else as is.
::testing::AssertionResult sameLines(const std::string& expected, const std::string& got);
