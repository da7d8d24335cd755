#include "unix/locale/LocaleDates.h"

#include "library/UpdaterDesktop.h"
#include "tests/support/ScopedEnvironment.h"
#include "unix/ui/RegionalDates.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// Locales made for the tests with localedef (make-locales), in a folder of
// their own (LOCPATH), so that the table does not depend on what the machine has.
class LocaleDates : public testing::Test {
protected:
    static constexpr const char* kLocales[] = {
        "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8",
        "nl_NL.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8", "pl_PL.UTF-8", "cs_CZ.UTF-8", "fi_FI.UTF-8",
        "sv_SE.UTF-8", "en_CA.UTF-8", "fr_CA.UTF-8", "hi_IN.UTF-8", "da_DK.UTF-8", "tr_TR.UTF-8",
        "hu_HU.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8", "nb_NO.UTF-8", "th_TH.UTF-8", "bg_BG.UTF-8"};
    ScopedEnvironment environment_{"LOCPATH", TEST_LOCALES};
};

// Whether the window (Qt's tables) and the library (the C library's) read the
// same dates in the locale: each reads what the other writes.
bool readAlike(const TShortDateFormat& window, const TShortDateFormat& library) {
    const TDateSettings windowSettings{window, 2026};
    const TDateSettings librarySettings{library, 2026};
    for (const TDateTime date : {EncodeDate(2024, 3, 15), EncodeDate(2031, 12, 1)}) {
        try {
            if (StrToDate(DateToStr(date, windowSettings), librarySettings) != date ||
                StrToDate(DateToStr(date, librarySettings), windowSettings) != date)
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// Where they cannot agree: the two tables give another separator, or one of
// them a month's name or an era.
bool tablesDiffer(const std::string& name) {
    for (const char* differs :
         {"da_DK", "tr_TR", "hu_HU", "ja_JP", "ko_KR", "nb_NO", "th_TH", "bg_BG"})
        if (name.starts_with(differs))
            return true;
    return false;
}

TEST_F(LocaleDates, ReadTheDatesTheWindowReadsWhereTheTablesAgree) {
    for (const char* name : kLocales) {
        const TShortDateFormat library = LocaleShortDate(name);
        const TShortDateFormat window = ShortDateFormatOf(QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(readAlike(window, library), !tablesDiffer(name))
            << name << ": the window writes " << DateToStr(EncodeDate(2024, 3, 15), {window, 2026})
            << ", the library " << DateToStr(EncodeDate(2024, 3, 15), {library, 2026});
    }
}

TEST_F(LocaleDates, FollowTheVariablesQtReadsInItsOrder) {
    ScopedEnvironment environment;
    const auto shown = [] {
        return DateToStr(EncodeDate(2024, 3, 15), UpdaterDesktop::UserDateSettings());
    };
    environment.set("LC_ALL", std::nullopt);
    environment.set("LC_TIME", std::nullopt);
    environment.set("LANG", std::nullopt);
    EXPECT_EQ(shown(), "2024-03-15");
    environment.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(shown(), "15.03.2024");
    environment.set("LC_TIME", "en_US.UTF-8");
    EXPECT_EQ(shown(), "03/15/2024");
    environment.set("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(shown(), "15/03/2024");
    environment.set("LC_ALL", "");
    EXPECT_EQ(shown(), "03/15/2024");
    // A locale the system lacks, and C's POSIX format, give ISO dates.
    environment.set("LC_ALL", "xx_XX.UTF-8");
    EXPECT_EQ(shown(), "2024-03-15");
    environment.set("LC_ALL", "C");
    EXPECT_EQ(shown(), "2024-03-15");
}

TEST(PatternOfStrftime, KeepsNumericDatesAndRefusesTheRest) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"%d/%m/%Y", "dd/MM/yyyy"},
        {"%-d.%-m.%y", "d.M.yyyy"},
        {"%e.%m.%Y", "d.MM.yyyy"},
        {"%D", "MM/dd/yyyy"},
        {"%F", "yyyy-MM-dd"},
        {"%Y년 %m월 %d일", "yyyy년 MM월 dd일"},
        {"%d de %m'%Y", "dd' de 'MM''yyyy"},
        {"%d %b %Y", std::nullopt},
        {"%Oy/%Om/%Od", std::nullopt},
        {"%d/%m/%Ey", std::nullopt},
        {"%d/%m/%", std::nullopt},
    };
    for (const auto& [format, pattern] : cases)
        EXPECT_EQ(PatternOfStrftime(format), pattern) << format;
}

} // namespace
