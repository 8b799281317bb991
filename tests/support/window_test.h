#pragma once

// The start of every window test: the program's own application object, so
// that an error escaping a handler reaches the general error report as it
// does in the program.

#include "exception_net.h"
#include "window_layer.h"

#include <QTest>

#define KELTO_WINDOW_TEST_MAIN(TestClass)                \
    int main(int argc, char *argv[])                      \
    {                                                     \
        kelto::KeltoApplication app(argc, argv);          \
        app.setAttribute(Qt::AA_Use96Dpi, true);          \
        TestClass test;                                   \
        return QTest::qExec(&test, argc, argv);           \
    }
