#include "application_file.h"
