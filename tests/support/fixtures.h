// Expected texts kept as files under tests/ (screen pictures, the pages'
// screens, the writer's bytes). A test compares what it got with the file;
// run with VOREL_WRITE_FIXTURES set, every test writes what it got as its
// file instead, so a change that moves many fixtures rewrites them all in one
// run and `git diff` shows what moved.
#pragma once

#include <string>

// The path of the fixture tests/<name>.
std::string fixturePath(const std::string& name);

// The bytes of the fixture tests/<name> (empty when there is none).
std::string fixtureText(const std::string& name);

// The fixture tests/<name> to compare got with: with VOREL_WRITE_FIXTURES
// set, got is first written as the fixture (its folder must exist).
//     EXPECT_EQ(got, expectedFixture("app/fixtures/showing.txt", got));
std::string expectedFixture(const std::string& name, const std::string& got);
