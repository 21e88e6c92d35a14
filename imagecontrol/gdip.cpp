#include "gdip.h"
