#pragma once
#include "protocol/kinds.h"
#include <protocol/kinds.h>
#include "../protocol/kinds.h"
#include "../../outside_the_tree.h"
#include "./protocol/kinds.h"
