#pragma once
// The entity container header: the untyped per-type container with its typed members, the typed
// branch container, and the ranges that walk them.
#include "BranchVector.h"
#include "EntityRange.h"
#include "EntityVectorV2.h"
