#include "collection/NVWindowPointer.h"
