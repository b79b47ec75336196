#pragma once
#include "../src/window/form.h"
