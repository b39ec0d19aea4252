// The window tests need the toolkit running with a display; each test gets its own private home.
#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    return testing_support::RunWindowTests(argc, argv);
}
