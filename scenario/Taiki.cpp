#include "Taiki.h"
