/*
 * Hands the arguments and the system locale folder to tezvorelMain and returns its result as the
 * exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return tezvorelMain(argc, argv, systemLocaleDir); }
