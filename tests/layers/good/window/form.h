#pragma once
#include "table/model.h"
#include <QString>
#include <vector>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <table/wall/geometry.h>
