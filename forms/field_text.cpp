#include "field_text.h"
