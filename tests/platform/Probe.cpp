// Loaded by the library tests; its one export tells them which file they got.
extern "C" int ProbeValue()
{
    return 4711;
}
