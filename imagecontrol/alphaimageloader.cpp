#include "alphaimageloader.h"
