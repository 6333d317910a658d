/*
 * Holds the run's single RunOptions, at its defaults until parsing fills it.
 */
#include "Game/RunOptions.h"

RunOptions gRunOptions;
