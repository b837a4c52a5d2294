#include "frmVELMO.h"
