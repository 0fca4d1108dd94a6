#include "tests/support/fixtures.h"

#include <cstdlib>

#include "tests/support/files.h"

std::string fixturePath(const std::string& name) { return std::string(VOREL_SOURCE_DIR) + "/tests/" + name; }

std::string fixtureText(const std::string& name) { return filetest::readFile(fixturePath(name)); }

std::string expectedFixture(const std::string& name, const std::string& got) {
    const char* write = std::getenv("VOREL_WRITE_FIXTURES");
    if (write && *write && fixtureText(name) != got) filetest::writeFile(fixturePath(name), got);
    return fixtureText(name);
}
