#include "School.h"

std::unique_ptr<TFish> Fishes[FishCount];

void CreateSchool()
{
    for (auto& Slot : Fishes) {
        const TFishKind& Kind = FishKinds[Random(FishKindCount)];
        Slot = std::make_unique<TFish>(Kind.FileName, Kind.KeyRed, Kind.KeyGreen, Kind.KeyBlue);
        TFish& Fish = *Slot;

        Fish.X = static_cast<float>(Random() - 0.5);
        Fish.Y = static_cast<float>((Random(60) - 30) / 100.0);
        Fish.Speed = static_cast<float>((Random() - 0.5) / 10.0);
        if (Fish.Speed < 0.0f)
            Fish.Mirror();
        Fish.Size = static_cast<float>((Random(60) + 40) / 100.0);
    }
}
