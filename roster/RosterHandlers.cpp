#include "RosterHandlers.h"
