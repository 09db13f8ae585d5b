# The median of the numbers it is given sorted, one a line; "nan" for none.
{ v[NR] = $1 }
END {
    if (NR == 0) print "nan"
    else if (NR % 2) print v[(NR + 1) / 2]
    else print (v[NR / 2] + v[NR / 2 + 1]) / 2
}
