#include "NameCodes.h"
