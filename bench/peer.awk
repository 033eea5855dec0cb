# The peer rowkin is measured against: what a user might write by hand instead. One pass over
# the population of gen_population.py, one GEDCOM-like individual record per line, no
# families, no escaping, no long-line continuation.
BEGIN { FS = ","; ORS = "\r\n" }
{
    printf "0 @I%03d@ INDI\r\n", $1
    name = $3
    if ($4 != "") name = name " " $4
    print "1 NAME " name " /" $2 "/"
    print "1 SEX " substr($5, 1, 1)
    if ($12 != "") print "1 OCCU " $12
    place = $9
    if ($10 != "") place = place (place != "" ? ", " : "") $10
    if ($11 != "") place = place (place != "" ? ", " : "") $11
    if ($8 != "" || place != "") {
        print "1 BIRT"
        if ($8 != "") print "2 DATE " $8
        if (place != "") print "2 PLAC " place
    }
    if ($13 != "") { print "1 DEAT"; print "2 DATE " $13 }
    if ($14 != "") print "1 NOTE " $14
}
