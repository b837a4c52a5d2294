#include "OfficerBlock.h"
