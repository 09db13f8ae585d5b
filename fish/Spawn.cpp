// The spawn step's draws stand apart from the school, so that a program that places
// fish as the program does (the benchmark) needs nothing else of it.
#include "School.h"

int SpawnKind()
{
    return Random(FishKindCount);
}

float SpawnX()
{
    return static_cast<float>(Random() - 0.5);
}

float SpawnY()
{
    return static_cast<float>((Random(60) - 30) / 100.0);
}

float SpawnSpeed()
{
    return static_cast<float>((Random() - 0.5) / 10.0);
}

float SpawnSize()
{
    return static_cast<float>((Random(60) + 40) / 100.0);
}
