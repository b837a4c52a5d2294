#include "BitField.h"
