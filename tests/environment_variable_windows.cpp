#include "tests/environment_variable.h"

#include <stdlib.h>

void set_environment_variable(const char* name, const char* value) {
    _putenv_s(name, value ? value : "");  // an empty value removes it
}
