#include "InstallScript.h"

// Item texts use "/", which is already the separator here.
void InstallScript::FixPath(char*) {}
