#include "a/Form.h"
