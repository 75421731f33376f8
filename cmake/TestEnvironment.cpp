// Linked into every test program: the environment that its zv_test declares, set before main,
// so that the program runs the same under ctest, by hand, repeated or in a debugger. (ctest's
// ENVIRONMENT property, as gtest_discover_tests passes it on, keeps only the first variable.)

#include <cstdlib>
#include <string>

extern const char* const kTestEnvironment[];

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        for (const char* const* entry = kTestEnvironment; *entry; ++entry) {
            const std::string assignment = *entry;
            const size_t equals = assignment.find('=');
            if (equals != std::string::npos)
                setenv(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1, 1);
        }
    }
} testEnvironment;

} // namespace
