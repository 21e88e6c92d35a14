#include "pictureobject.h"
