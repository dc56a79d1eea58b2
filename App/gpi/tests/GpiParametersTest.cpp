#include "GpiTestSupport.h"
