// The text entry of a CMenuXP, the item kind the program's menus are made of.
#pragma once

#include "ui/MenuXPItem.h"

class CMenuXPText : public CMenuXPItem {};
