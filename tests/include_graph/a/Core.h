#pragma once

#include "a/Helper.h"
