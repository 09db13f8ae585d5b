#include "fish/Fish.h"

std::unique_ptr<TFish> Fishes[FishCount];

const TFishKind FishKinds[FishKindCount] = {
    {"Fish1.bmp", 0, 255, 0},
    {"Fish2.bmp", 255, 0, 0},
    {"Fish3.bmp", 0, 255, 0},
    {"Fish4.bmp", 0, 255, 0},
};

namespace {

// A fish turns once it is strictly beyond this distance from the centre, by which
// time it has left the view completely.
constexpr float TurnBound = 1.5f;

} // namespace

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

void TFish::Move()
{
    X = X + Speed;
    if (X < -TurnBound || X > TurnBound) {
        Mirror();
        Speed = -Speed;
    }
}
