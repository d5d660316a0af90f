#include "app/run.h"

int main() { studara::app::run(); }
