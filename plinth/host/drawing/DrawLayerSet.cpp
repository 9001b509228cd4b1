#include "plinth/host/drawing/DrawLayerSet.h"
