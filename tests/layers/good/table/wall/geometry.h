#pragma once
#include "../model.h"
#include "./../../protocol/kinds.h"
