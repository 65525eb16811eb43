#pragma once

// The test classes of a folder are built into one program, screens and the rest apart: each
// source ends with DRIVETALLY_TEST_MAIN(ItsClass) where a single-class program would have
// QTEST_MAIN. The program runs the class that its first argument names, with the application
// QTEST_MAIN would make (QApplication where the widgets are linked), and passes the remaining
// arguments to Qt Test; CTest runs each class as a test of its own.

#include <QCoreApplication>
#include <QObject>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <memory>

namespace testmain {

using MakeApplication = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);
using MakeTest = std::unique_ptr<QObject> (*)();

// Adds a class to the program's list; returns true, to initialise a static with.
bool add(const char* name, MakeApplication makeApplication, MakeTest makeTest);

inline std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
#ifdef QT_WIDGETS_LIB
    auto app = std::make_unique<QApplication>(argc, argv);
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
#else
    return std::make_unique<QCoreApplication>(argc, argv);
#endif
}

} // namespace testmain

#define DRIVETALLY_TEST_MAIN(TestClass)                                                            \
    [[maybe_unused]] static const bool TestClass##Listed                                           \
        = testmain::add(#TestClass, testmain::makeApplication,                                     \
            []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); });
