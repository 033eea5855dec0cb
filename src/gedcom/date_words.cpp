/*
 * Recognises the words of a written date in a dozen or so languages: month names and words that
 * qualify or join dates, such as "about", "before" or "and". The lookups are linear scans over
 * constant tables that keep no state between calls, so they can be called in any order. They
 * compare whole words byte for byte, so the caller has to split the date into words first and
 * bring them to the tables' form: lower case, Latin letters without accents, no full stop. The
 * month lookup turns a word into a number, while the other two only confirm or deny a meaning that
 * the caller proposes, because one word may have several meanings depending on where it stands.
 */
#include "gedcom/date_words.h"

#include <array>

namespace {

// One spelling of one month. A month has many rows, and a spelling shared by several languages
// needs only one: "april" serves English, German and Dutch alike. A spelling must not be listed
// under two months, since the first row found decides the result.
struct Month {
    // Runs from 1 for January to 12 for December; 0 must stay unused because MonthOfWord returns
    // it for an unknown word.
    int Number;
    // Stored as the lookup expects it, so "février" is "fevrier" and "août" is "aout"; a row
    // written with an accent or a capital would not match input in that form. The view points at a
    // string literal, which lives as long as the program.
    std::string_view Word;
};

// English, German, French, Spanish, Italian, Dutch, Portuguese, Swedish, Norwegian, Danish,
// Polish (both cases of its names) and Russian (both cases), with their common abbreviations.
constexpr Month kMonths[] = {
    {1, "jan"},          {1, "january"},       {1, "januar"},     {1, "janner"},
    {1, "janvier"},      {1, "janv"},          {1, "enero"},      {1, "ene"},
    {1, "gennaio"},      {1, "gen"},           {1, "januari"},    {1, "janeiro"},
    {1, "styczen"},      {1, "stycznia"},      {1, "sty"},        {1, "январь"},
    {1, "января"},       {1, "янв"},           {2, "feb"},        {2, "february"},
    {2, "februar"},      {2, "fevrier"},       {2, "fevr"},       {2, "fev"},
    {2, "febrero"},      {2, "febbraio"},      {2, "februari"},   {2, "fevereiro"},
    {2, "luty"},         {2, "lutego"},        {2, "lut"},        {2, "февраль"},
    {2, "февраля"},      {2, "фев"},           {3, "mar"},        {3, "march"},
    {3, "marz"},         {3, "mars"},          {3, "marzo"},      {3, "maart"},
    {3, "mrt"},          {3, "marco"},         {3, "marts"},      {3, "marzec"},
    {3, "marca"},        {3, "март"},          {3, "марта"},      {3, "мар"},
    {4, "apr"},          {4, "april"},         {4, "avril"},      {4, "avr"},
    {4, "abril"},        {4, "abr"},           {4, "aprile"},     {4, "kwiecien"},
    {4, "kwietnia"},     {4, "kwi"},           {4, "апрель"},     {4, "апреля"},
    {4, "апр"},          {5, "may"},           {5, "mai"},        {5, "mayo"},
    {5, "maggio"},       {5, "mag"},           {5, "mei"},        {5, "maio"},
    {5, "maj"},          {5, "maja"},          {5, "май"},        {5, "мая"},
    {6, "jun"},          {6, "june"},          {6, "juni"},       {6, "juin"},
    {6, "junio"},        {6, "giugno"},        {6, "giu"},        {6, "junho"},
    {6, "czerwiec"},     {6, "czerwca"},       {6, "cze"},        {6, "июнь"},
    {6, "июня"},         {6, "июн"},           {7, "jul"},        {7, "july"},
    {7, "juli"},         {7, "juillet"},       {7, "juil"},       {7, "julio"},
    {7, "luglio"},       {7, "lug"},           {7, "julho"},      {7, "lipiec"},
    {7, "lipca"},        {7, "lip"},           {7, "июль"},       {7, "июля"},
    {7, "июл"},          {8, "aug"},           {8, "august"},     {8, "aout"},
    {8, "agosto"},       {8, "ago"},           {8, "augustus"},   {8, "augusti"},
    {8, "sierpien"},     {8, "sierpnia"},      {8, "sie"},        {8, "август"},
    {8, "августа"},      {8, "авг"},           {9, "sep"},        {9, "sept"},
    {9, "september"},    {9, "septembre"},     {9, "septiembre"}, {9, "setiembre"},
    {9, "set"},          {9, "settembre"},     {9, "setembro"},   {9, "wrzesien"},
    {9, "wrzesnia"},     {9, "wrz"},           {9, "сентябрь"},   {9, "сентября"},
    {9, "сен"},          {9, "сент"},          {10, "oct"},       {10, "october"},
    {10, "oktober"},     {10, "okt"},          {10, "octobre"},   {10, "octubre"},
    {10, "ottobre"},     {10, "ott"},          {10, "outubro"},   {10, "out"},
    {10, "pazdziernik"}, {10, "pazdziernika"}, {10, "paz"},       {10, "октябрь"},
    {10, "октября"},     {10, "окт"},          {11, "nov"},       {11, "november"},
    {11, "novembre"},    {11, "noviembre"},    {11, "novembro"},  {11, "listopad"},
    {11, "listopada"},   {11, "lis"},          {11, "ноябрь"},    {11, "ноября"},
    {11, "ноя"},         {12, "dec"},          {12, "december"},  {12, "dezember"},
    {12, "dez"},         {12, "decembre"},     {12, "diciembre"}, {12, "dic"},
    {12, "dicembre"},    {12, "dezembro"},     {12, "desember"},  {12, "grudzien"},
    {12, "grudnia"},     {12, "gru"},          {12, "декабрь"},   {12, "декабря"},
    {12, "дек"},
};

// Pairs a spelling with one meaning. The same spelling may appear in several rows, even within one
// table: "fra" is both BETWEEN and FROM in kLeading, and "a" is both AND and TO in kInner. The key
// is therefore the pair, not the text alone.
struct Word {
    // The meaning this row gives the text. In DateWordSays it also decides which tables are
    // searched, so a row put in a table that is not searched for its meaning is never found.
    DateWord Says;
    // A single word without spaces or a full stop, in the same reduced form as the month names:
    // "około" is kept as "okolo" and "före" as "fore".
    std::string_view Text;
};

// At the start of a date.
constexpr Word kLeading[] = {
    // about
    {DateWord::ABOUT, "about"},
    {DateWord::ABOUT, "abt"},
    {DateWord::ABOUT, "approx"},
    {DateWord::ABOUT, "approximately"},
    {DateWord::ABOUT, "around"},
    {DateWord::ABOUT, "ca"},
    {DateWord::ABOUT, "c"},
    {DateWord::ABOUT, "circa"},
    {DateWord::ABOUT, "cca"},
    {DateWord::ABOUT, "etwa"},
    {DateWord::ABOUT, "um"},
    {DateWord::ABOUT, "ungefahr"},
    {DateWord::ABOUT, "zirka"},
    {DateWord::ABOUT, "vers"},
    {DateWord::ABOUT, "environ"},
    {DateWord::ABOUT, "env"},
    {DateWord::ABOUT, "hacia"},
    {DateWord::ABOUT, "h"},
    {DateWord::ABOUT, "aprox"},
    {DateWord::ABOUT, "aproximadamente"},
    {DateWord::ABOUT, "alrededor"},
    {DateWord::ABOUT, "verso"},
    {DateWord::ABOUT, "intorno"},
    {DateWord::ABOUT, "omstreeks"},
    {DateWord::ABOUT, "rond"},
    {DateWord::ABOUT, "ongeveer"},
    {DateWord::ABOUT, "cerca"},
    {DateWord::ABOUT, "omkring"},
    {DateWord::ABOUT, "cirka"},
    {DateWord::ABOUT, "runt"},
    {DateWord::ABOUT, "okolo"},
    {DateWord::ABOUT, "ok"},
    {DateWord::ABOUT, "около"},
    {DateWord::ABOUT, "ок"},
    {DateWord::ABOUT, "примерно"},
    {DateWord::ABOUT, "noin"},
    // before
    {DateWord::BEFORE, "before"},
    {DateWord::BEFORE, "bef"},
    {DateWord::BEFORE, "bfr"},
    {DateWord::BEFORE, "vor"},
    {DateWord::BEFORE, "avant"},
    {DateWord::BEFORE, "antes"},
    {DateWord::BEFORE, "prima"},
    {DateWord::BEFORE, "voor"},
    {DateWord::BEFORE, "fore"},
    {DateWord::BEFORE, "innan"},
    {DateWord::BEFORE, "for"},
    {DateWord::BEFORE, "przed"},
    {DateWord::BEFORE, "до"},
    // after
    {DateWord::AFTER, "after"},
    {DateWord::AFTER, "aft"},
    {DateWord::AFTER, "nach"},
    {DateWord::AFTER, "apres"},
    {DateWord::AFTER, "despues"},
    {DateWord::AFTER, "dopo"},
    {DateWord::AFTER, "depois"},
    {DateWord::AFTER, "na"},
    {DateWord::AFTER, "efter"},
    {DateWord::AFTER, "etter"},
    {DateWord::AFTER, "po"},
    {DateWord::AFTER, "после"},
    // estimated, calculated
    {DateWord::ESTIMATED, "est"},
    {DateWord::ESTIMATED, "estimated"},
    {DateWord::ESTIMATED, "geschatzt"},
    {DateWord::ESTIMATED, "estime"},
    {DateWord::ESTIMATED, "estimado"},
    {DateWord::ESTIMATED, "stimato"},
    {DateWord::ESTIMATED, "geschat"},
    {DateWord::ESTIMATED, "uppskattat"},
    {DateWord::ESTIMATED, "anslatt"},
    {DateWord::ESTIMATED, "szacowany"},
    {DateWord::CALCULATED, "cal"},
    {DateWord::CALCULATED, "calc"},
    {DateWord::CALCULATED, "calculated"},
    {DateWord::CALCULATED, "berechnet"},
    {DateWord::CALCULATED, "calcule"},
    {DateWord::CALCULATED, "calculado"},
    {DateWord::CALCULATED, "calcolato"},
    {DateWord::CALCULATED, "berekend"},
    {DateWord::CALCULATED, "beraknad"},
    {DateWord::CALCULATED, "beregnet"},
    {DateWord::CALCULATED, "obliczony"},
    // between ... and
    {DateWord::BETWEEN, "between"},
    {DateWord::BETWEEN, "bet"},
    {DateWord::BETWEEN, "btw"},
    {DateWord::BETWEEN, "zwischen"},
    {DateWord::BETWEEN, "entre"},
    {DateWord::BETWEEN, "tra"},
    {DateWord::BETWEEN, "fra"},
    {DateWord::BETWEEN, "tussen"},
    {DateWord::BETWEEN, "mellan"},
    {DateWord::BETWEEN, "mellom"},
    {DateWord::BETWEEN, "mellem"},
    {DateWord::BETWEEN, "miedzy"},
    {DateWord::BETWEEN, "между"},
    // from ... to
    {DateWord::FROM, "from"},
    {DateWord::FROM, "von"},
    {DateWord::FROM, "de"},
    {DateWord::FROM, "du"},
    {DateWord::FROM, "desde"},
    {DateWord::FROM, "da"},
    {DateWord::FROM, "dal"},
    {DateWord::FROM, "van"},
    {DateWord::FROM, "fran"},
    {DateWord::FROM, "od"},
    {DateWord::FROM, "с"},
    {DateWord::FROM, "от"},
    {DateWord::FROM, "fra"},
    // to
    {DateWord::TO, "to"},
    {DateWord::TO, "until"},
    {DateWord::TO, "till"},
    {DateWord::TO, "bis"},
    {DateWord::TO, "hasta"},
    {DateWord::TO, "tot"},
    {DateWord::TO, "ate"},
    {DateWord::TO, "til"},
    {DateWord::TO, "do"},
    {DateWord::TO, "по"},
};

// Inside a date.
constexpr Word kInner[] = {
    {DateWord::AND, "and"},    {DateWord::AND, "und"},    {DateWord::AND, "et"},
    {DateWord::AND, "y"},      {DateWord::AND, "e"},      {DateWord::AND, "en"},
    {DateWord::AND, "och"},    {DateWord::AND, "og"},     {DateWord::AND, "a"},
    {DateWord::AND, "и"},      {DateWord::TO, "to"},      {DateWord::TO, "until"},
    {DateWord::TO, "till"},    {DateWord::TO, "bis"},     {DateWord::TO, "a"},
    {DateWord::TO, "au"},      {DateWord::TO, "hasta"},   {DateWord::TO, "al"},
    {DateWord::TO, "tot"},     {DateWord::TO, "ate"},     {DateWord::TO, "til"},
    {DateWord::TO, "do"},      {DateWord::TO, "по"},      {DateWord::TO, "до"},
    {DateWord::FILLER, "de"},  {DateWord::FILLER, "del"}, {DateWord::FILLER, "of"},
    {DateWord::FILLER, "the"}, {DateWord::FILLER, "den"}, {DateWord::FILLER, "der"},
    {DateWord::FILLER, "di"},  {DateWord::LINK, "de"},    {DateWord::LINK, "del"},
    {DateWord::LINK, "di"},    {DateWord::LINK, "il"},    {DateWord::LINK, "al"},
    {DateWord::LINK, "le"},    {DateWord::LINK, "dem"},   {DateWord::LINK, "the"},
};

// After a date: the abbreviations of circa, and the Russian year ("1850 г.", "1850-1855 гг.",
// "12 марта 1850 года").
constexpr Word kTrailing[] = {
    {DateWord::ABOUT, "ca"},  {DateWord::ABOUT, "c"},   {DateWord::ABOUT, "circa"},
    {DateWord::ABOUT, "cca"}, {DateWord::YEAR, "г"},    {DateWord::YEAR, "гг"},
    {DateWord::YEAR, "год"},  {DateWord::YEAR, "года"},
};

}  // namespace

// Returns 1 to 12, or 0 when the word is not a month name. Abbreviations are found only if they
// have a row of their own, as there is no prefix matching: "sept" gives 9, but "septem" gives 0.
int MonthOfWord(std::string_view word) {
    for (const Month& m : kMonths) {
        if (m.Word == word) return m.Number;
    }
    // An empty word also ends here, since no row has an empty text.
    return 0;
}

// Tells whether the word can have the given meaning at the start of a date or inside it. A true
// result does not rule out other meanings: "до" is true for BEFORE through kLeading and for TO
// through kInner, so the caller must choose by the word's position and the order in which it asks.
// YEAR has no row in either table searched here and gives false; it is answered by
// DateWordFollows.
bool DateWordSays(std::string_view word, DateWord says) {
    // These three meanings have rows only in kInner. A row for one of them added to kLeading would
    // have no effect unless this condition changed too.
    const bool inner = says == DateWord::AND || says == DateWord::FILLER || says == DateWord::LINK;
    if (!inner) {
        for (const Word& w : kLeading) {
            // Both parts must match. "de" is in this table as FROM, so asking whether it means
            // ABOUT must go on past that row.
            if (w.Says == says && w.Text == word) return true;
        }
    }
    // TO is the one meaning searched in both tables, since it can open a date or join two. "bis"
    // is already found in kLeading, while "au" gets past the first loop and is found only here.
    // Any other meaning given rows in kInner would have to be added to this condition.
    if (inner || says == DateWord::TO) {
        for (const Word& w : kInner) {
            // The meaning keeps rows with equal text apart: "de" is true for FILLER and for LINK,
            // but "der" only for FILLER and "dem" only for LINK.
            if (w.Says == says && w.Text == word) return true;
        }
    }
    return false;
}

// The counterpart of DateWordSays for a word standing after the date. It has its own table because
// fewer words are allowed there: "ca" means ABOUT in both places, but "etwa" and "h" only in
// front. The full stop of "1850 г." must already be gone, as the row holds just "г".
bool DateWordFollows(std::string_view word, DateWord says) {
    for (const Word& w : kTrailing) {
        if (w.Says == says && w.Text == word) return true;
    }
    // Meanings other than ABOUT and YEAR always end here, because kTrailing has no rows for them.
    return false;
}
