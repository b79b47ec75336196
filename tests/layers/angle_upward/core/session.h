#pragma once
#include <QString>
#include <rewards/jade.h>
