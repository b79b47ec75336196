#pragma once
#include "table/model.h"
#include <QString>
