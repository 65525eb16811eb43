/*
 * Test classes put themselves on a list while statics are initialised, before main runs. Main then
 * finds the class whose name equals the first argument, makes its application and its test object,
 * and returns Qt Test's result. Without a match it prints the listed names and returns 2.
 */
#include "TestMain.h"

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct ListedTest {
    const char* name;
    testmain::MakeApplication makeApplication;
    testmain::MakeTest makeTest;
};

std::vector<ListedTest>& listedTests()
{
    // Local to the function, so the list exists at the first add(), whichever source's statics are
    // initialised first.
    static std::vector<ListedTest> tests;
    return tests;
}

} // namespace

bool testmain::add(const char* name, MakeApplication makeApplication, MakeTest makeTest)
{
    listedTests().push_back({name, makeApplication, makeTest});
    return true;
}

int main(int argc, char* argv[])
{
    const std::vector<ListedTest>& tests = listedTests();
    const auto chosen = std::find_if(tests.begin(), tests.end(),
        [&](const ListedTest& test) { return argc >= 2 && std::strcmp(argv[1], test.name) == 0; });
    if (chosen == tests.end()) {
        std::fprintf(stderr, "Usage: %s CLASS [Qt Test's options]\nCLASS is one of:", argv[0]);
        for (const ListedTest& test : tests)
            std::fprintf(stderr, " %s", test.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The class's name leaves the arguments (with the null that ends them); Qt Test reads the
    // rest.
    std::copy(argv + 2, argv + argc + 1, argv + 1);
    --argc;
    // Declared before the test object, so it is destroyed after it.
    const std::unique_ptr<QCoreApplication> app = chosen->makeApplication(argc, argv);
    const std::unique_ptr<QObject> test = chosen->makeTest();
    return QTest::qExec(test.get(), argc, argv);
}
