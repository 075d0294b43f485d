#pragma once

// Listed in neither library: looked through.
#include "Form.h"
