#include "ShowMessage.h"
