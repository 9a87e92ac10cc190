// Natively the configuration lives in an ini file named by $ORBELIN_CONFIG;
// the tests point it at a file of their own (in a ScratchFolder) so they
// never touch the user's.
#ifndef ORBELIN_RUNTIME_SYSTEM_CONFIG_TEST_SUPPORT_H
#define ORBELIN_RUNTIME_SYSTEM_CONFIG_TEST_SUPPORT_H

#if !defined(_WIN32)
#include <stdlib.h>

#include <string>

namespace pqsys::testing {

// Points the library's configuration at the ini file for as long as it lives.
class ConfigFileForTest {
public:
    explicit ConfigFileForTest(const std::string& path) { ::setenv("ORBELIN_CONFIG", path.c_str(), 1); }
    ConfigFileForTest(const ConfigFileForTest&) = delete;
    ConfigFileForTest& operator=(const ConfigFileForTest&) = delete;
    ~ConfigFileForTest() { ::unsetenv("ORBELIN_CONFIG"); }
};

}  // namespace pqsys::testing
#endif

#endif
