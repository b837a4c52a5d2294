#include "clsLS11.h"
