#include "ByteHelpers.h"
