/*
 * Carries matching parameters from three sources into the records of DmtcPrm.h: one value spread
 * over several types, the lines of a parameter file, and the long options of the command line.
 * Every file line and every float option passes f_DmtcPrmRefusal before it is stored. The file
 * path runs LoadPrmDmtcFromFile, then the length and count checks, then the page reader, then
 * u_DmtcPrmSscanf. That parser matches each line against the key tables and writes through L's
 * field tables, which point into the record L was constructed as, so a copied L still writes into
 * that original. u_DmtcPrmSscanf also fills APARAMFILELINES and nPrmChangesMtch, which
 * DispPrmMtchExtrChngd reads afterwards.
 */
#include "E_DESC/Mtch/DmtcPrmFile.h"

#include <getopt.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Mtch/CntMtc.h"
#include "B_CURVE/Arc/Mtch/ArcMtch.h"
#include "B_CURVE/Straighter/Mtch/StrMtch.h"
#include "D_SHAPE/Abst/Mtch/ShpMtch.h"
#include "D_SHAPE/RadSig/Mtch/RsgMtch.h"
#include "E_DESC/Mtch/DmtcMes.h"

// ---------------------------------------------------------------- setters

void i_PrmDTOLsame(prmDVECspc* S, int n, float v) {
    // Only the level-statistics settings of Cnt, Rsg, Arc, Str and Shp change; S->Bndg and S->Paar
    // keep theirs.
    i_MtrcTolSame(&S->Cnt, n, v);
    i_MtrcTolSame(&S->Rsg, n, v);
    i_MtrcTolSame(&S->Arc, n, v);
    i_MtrcTolSame(&S->Str, n, v);
    i_MtrcTolSame(&S->Shp, n, v);
}

// The same n values of a go to all five types, so they end up with identical level tolerances.
void i_PrmDTOLarr(prmDVECspc* S, int n, const float* a) {
    i_MtrcTolArr(&S->Cnt, n, a);
    i_MtrcTolArr(&S->Rsg, n, a);
    i_MtrcTolArr(&S->Arc, n, a);
    i_MtrcTolArr(&S->Str, n, a);
    i_MtrcTolArr(&S->Shp, n, a);
}

void i_PrmDWLEVarr(prmDVECspc* S, int n, const float* a) {
    i_MtrcWlevArr(&S->Cnt, n, a);
    i_MtrcWlevArr(&S->Rsg, n, a);
    i_MtrcWlevArr(&S->Arc, n, a);
    i_MtrcWlevArr(&S->Str, n, a);
    i_MtrcWlevArr(&S->Shp, n, a);
}

// Only slots 3, 4, 5, 6 and 9 of W->V are written; every other slot keeps its value.
void i_DmtcWdtyCRAS(descTypF* W, float cnt, float rsg, float arc, float str, float shp) {
    W->V[3] = cnt;
    W->V[4] = rsg;
    W->V[5] = arc;
    W->V[6] = str;
    W->V[9] = shp;
}

// ---------------------------------------------------------------- checks of values

const char* f_DmtcPrmRefusal(const char* key, float v) {
    // The rule is picked by the text after the last dot, so "Cnt.wPos" and the bare "wPos" used by
    // the options are judged alike. The result is null when the value is accepted, else the reason
    // for the refusal.
    const char* dot = strrchr(key, '.');
    const char* name = dot ? dot + 1 : key;
    // Any name that starts with 'w' counts as a weight, whatever its type prefix.
    if (name[0] == 'w') {
        // A negative weight turns a distance negative: its root is no number.
        if (!std::isfinite(v) || v < 0) return "a weight must be a finite number of at least 0";
        return nullptr;
    }
    if (strcmp(name, "disMax") == 0) {
        // The nearest-neighbour search starts from it and its root is stored.
        if (!std::isfinite(v) || !(v > 0))
            return "the search bound must be a finite number above 0 (its root is taken)";
        return nullptr;
    }
    if (strcmp(name, "tolPos") == 0) {
        // Positions are unit coordinates: a window runs from 0 to 1.
        if (!std::isfinite(v) || v < 0 || v > 1)
            return "a position window must be a finite number from 0 to 1";
        return nullptr;
    }
    // Every other key falls here, such as tolMtc, angDiff1N, tolRad, tolAxi and tolAreRel. For
    // example, "Shp.tolAreRel" with -0.1 is refused and with 0 is accepted.
    if (!std::isfinite(v) || v < 0) return "a tolerance must be a finite number of at least 0";
    return nullptr;
}

// ---------------------------------------------------------------- parameter file

namespace {

// The key table and field table of one type, in the order lines are tried.
struct KeyedType {
    // Points into a key table built on the caller's stack, so a KeyedType must not outlive that
    // table.
    char* const* keys;
    // The entries are the addresses in L's pFld, so storing through them changes L's fields.
    float* const* vals;
    int n;
};

// "line num i" or "line num i of <file>" for the messages about a line.
std::string lineName(int i, const char* src) {
    // i is the zero-based line index; a null or empty src leaves out the " of" part.
    std::string s = "parameter line num " + std::to_string(i);
    if (src && *src) s += std::string(" of ") + src;
    return s;
}

}  // namespace

// Messages from this form name the line only, not the file.
void u_DmtcPrmSscanf(const charPage& P, prmDVEClev* L) { u_DmtcPrmSscanf(P, L, nullptr); }

void u_DmtcPrmSscanf(const charPage& P, prmDVEClev* L, const char* src) {
    // Fresh key tables are built on the stack, so each pKey points into its own local table.
    plbCntMtc kCnt;
    prmRsgMtcLab kRsg;
    prmArcMtcLab kArc;
    plbStrMtc kStr;
    plbShpMtc kShp;
    plbBndgMtc kBndg;
    plbPaarMtc kPaar;
    // Kept: figures are tried before bundles, unlike the record order.
    const KeyedType types[7] = {
        {kCnt.pKey, L->Cnt.pFld, plbCntMtc::nKey},     {kRsg.pKey, L->Rsg.pFld, prmRsgMtcLab::nKey},
        {kArc.pKey, L->Arc.pFld, prmArcMtcLab::nKey},  {kStr.pKey, L->Str.pFld, plbStrMtc::nKey},
        {kShp.pKey, L->Shp.pFld, plbShpMtc::nKey},     {kPaar.pKey, L->Paar.pFld, plbPaarMtc::nKey},
        {kBndg.pKey, L->Bndg.pFld, plbBndgMtc::nKey},
    };
    // Counts the lines whose key matched, including those without a number, and the total becomes
    // nPrmChangesMtch at the end.
    int nApplied = 0;
    for (int i = 0; i < P.nLines; ++i) {
        // The working copy holds 127 characters; a longer line would be cut
        // and could then set another key than it names.
        size_t len = strlen(P.line[i]);
        if (len >= (size_t)kPrmLineLen)
            u_Stop("u_DmtcPrmSscanf: %s longer than %d characters: %s\n",
                   lineName(i, src).c_str(), kPrmLineLen - 1, P.line[i]);
        char buf[kPrmLineLen];
        // Copies len + 1 bytes so the terminator comes along; this fits because len is below
        // kPrmLineLen after the check above.
        memcpy(buf, P.line[i], len + 1);
        // Comment lines are dropped before any key test, so they are neither counted nor stored.
        if (u_PrmLineIsComment(buf)) continue;
        bool hit = false;
        for (const KeyedType& T : types) {
            float v;
            int bNum;
            // k indexes both T.keys and T.vals, which relies on each key table listing its keys in
            // the order of its record's pFld.
            int k = f_PrmLineKey(buf, T.keys, T.n, &v, &bNum);
            if (k < 0) continue;
            hit = true;
            if (!bNum) {
                // Kept: the line counts as applied and the field keeps its value.
                printf("u_DmtcPrmSscanf: warning: %s holds no number as its second word, %s "
                       "keeps %g: %s\n",
                       lineName(i, src).c_str(), T.keys[k], *T.vals[k], buf);
            } else if (const char* why = f_DmtcPrmRefusal(T.keys[k], v)) {
                // A refused value stops the run, and the field keeps its old value.
                u_Stop("u_DmtcPrmSscanf: %s: %s = %g refused, %s: %s\n", lineName(i, src).c_str(),
                       T.keys[k], v, why, buf);
            } else {
                *T.vals[k] = v;
            }
            // The first type whose key matches wins; the later types are not tried.
            break;
        }
        if (hit) {
            // APARAMFILELINES is only appended to here, never cleared, so it grows over repeated
            // calls.
            APARAMFILELINES.push_back(buf);
            ++nApplied;
            continue;
        }
        // Blank lines pass silently, while any other line without a known key stops the run. For
        // example, "Foo.x 1" stops it and "Cnt.wLen 1.5" sets Cnt.wLen.
        if (f_StringOnlySpaces(buf)) continue;
        u_Stop("u_DmtcPrmSscanf: Cannot read parameter line num %d: %s\n", i, buf);
    }
    nPrmChangesMtch = nApplied;
}

namespace {

// Whether the file's last byte is a character other than a line end: that
// last line is counted by no newline but is a line all the same.
bool lastLineOpen(const char* path) {
    FILE* f = fopen_in(path, "rb");
    // An unopenable file reports no open line and leaves the failure to the later readers.
    if (!f) return false;
    bool open = false;
    // On an empty file the seek fails, so an empty file has no open line. For example, "a\nb" has
    // one newline and ends in 'b', so the caller counts 2 lines.
    if (fseek(f, -1, SEEK_END) == 0) {
        int c = fgetc(f);
        open = c != EOF && c != '\n';
    }
    fclose(f);
    return open;
}

// Stops at the first line that a line buffer of the page reader would split
// (kLineLen - 1 characters or more, far beyond what a parameter line may
// hold), naming the file and the line as u_DmtcPrmSscanf counts lines.
void checkLineLengths(const char* path) {
    FILE* f = fopen_in(path, "rb");
    if (!f) return;
    int line = 0;
    long len = 0;
    // Lines are counted by newlines from 0, so the number in the message is the same index i that
    // u_DmtcPrmSscanf uses.
    for (int c = fgetc(f); c != EOF; c = fgetc(f)) {
        if (c == '\n') {
            ++line;
            len = 0;
        } else if (++len >= kLineLen - 1) {
            fclose(f);
            u_Stop("LoadPrmDmtcFromFile: %s longer than %d characters\n",
                   lineName(line, path).c_str(), kPrmLineLen - 1);
        }
    }
    fclose(f);
}

}  // namespace

void LoadPrmDmtcFromFile(const char* path, prmDVEClev* L) {
    int n = f_FileTxtLineCount(path);
    // A negative count stands for a file that could not be read.
    if (n < 0) u_Stop("LoadPrmDmtcFromFile: could not read the parameter file %s\n", path);
    if (lastLineOpen(path)) ++n;
    if (n > kPageLines)
        u_Stop("LoadPrmDmtcFromFile: %s holds %d lines, more than the %d a parameter file may "
               "hold\n",
               path, n, kPageLines);
    // Runs before l_CharPage, so an overlong line stops the run with its line number before the
    // page reader can split it.
    checkLineLengths(path);
    charPage P;
    // The page is sized by n, which includes the last line even when it lacks a newline;
    // d_CharPage frees it after parsing.
    m_CharPage(&P, n);
    l_CharPage(path, &P);
    u_DmtcPrmSscanf(P, L, path);
    d_CharPage(P);
}

// ---------------------------------------------------------------- long options

namespace {

enum OptCode {
    // The codes start at 1000 so that none can equal '?', which getopt_long returns for an unknown
    // option.
    O_NLEV = 1000, O_DEPTH, O_DTY, O_VERBOSE, O_BRIEF, O_PRMS, O_BDISP, O_BDISPMEM,
    O_CNTTOL, O_RSGTOL, O_ARCTOL, O_STRTOL, O_WGTPOS, O_WGTRGB, O_TOLMTC
};

// The all-zero entry ends the table, as getopt_long requires.
const option kOpts[] = {
    {"nLev", required_argument, nullptr, O_NLEV},
    {"depth", required_argument, nullptr, O_DEPTH},
    {"dty", required_argument, nullptr, O_DTY},
    {"verbose", no_argument, nullptr, O_VERBOSE},
    {"brief", no_argument, nullptr, O_BRIEF},
    {"prms", no_argument, nullptr, O_PRMS},
    {"bDISP", required_argument, nullptr, O_BDISP},
    {"bDISPmem", required_argument, nullptr, O_BDISPMEM},
    {"cntTolMtc", required_argument, nullptr, O_CNTTOL},
    {"rsgTolMtc", required_argument, nullptr, O_RSGTOL},
    {"arcTolMtc", required_argument, nullptr, O_ARCTOL},
    {"strTolMtc", required_argument, nullptr, O_STRTOL},
    {"wgtPos", required_argument, nullptr, O_WGTPOS},
    {"wgtRGB", required_argument, nullptr, O_WGTRGB},
    {"tolMtc", required_argument, nullptr, O_TOLMTC},
    {nullptr, 0, nullptr, 0},
};

// The value of a float option, refused unless the whole text is a number that
// the key allows (rule of f_DmtcPrmRefusal under the key named).
float optFloat(const char* opt, const char* key, const char* txt) {
    char* end = nullptr;
    errno = 0;
    // strtod skips leading blanks and the loop skips trailing ones, so "0.5 " passes while "0.5x"
    // or "" is refused.
    double d = strtod(txt, &end);
    while (end && *end && isspace((unsigned char)*end)) ++end;
    if (end == txt || *end != '\0')
        u_Stop("u_DmtcArgParse: option --%s %s refused, not a number\n", opt, txt);
    float v = (float)d;
    // The check runs on the float that will be stored, not on the double that was parsed.
    if (const char* why = f_DmtcPrmRefusal(key, v))
        u_Stop("u_DmtcArgParse: option --%s %s refused, %s\n", opt, txt, why);
    return v;
}

// The value of an integer option, refused unless the whole text is one.
int optInt(const char* opt, const char* txt) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(txt, &end, 10);
    while (end && *end && isspace((unsigned char)*end)) ++end;
    // Long may be wider than int, so the int bounds are checked as well as ERANGE.
    if (end == txt || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        u_Stop("u_DmtcArgParse: option --%s %s refused, not a whole number\n", opt, txt);
    return (int)v;
}

}  // namespace

int f_DmtcOptTakesValue(const char* arg) {
    // Returns 0 for "--x=y", which carries its own value, and for any word that is not a long
    // option.
    if (strncmp(arg, "--", 2) != 0 || strchr(arg, '=')) return 0;
    const char* name = arg + 2;
    size_t len = strlen(name);
    if (len == 0) return 0;
    const option* hit = nullptr;
    int nHit = 0;
    for (const option* o = kOpts; o->name; ++o) {
        if (strncmp(o->name, name, len) != 0) continue;
        // An exact name wins even when it is also a prefix of another option, so "--bDISP" gives 1
        // although "bDISPmem" also starts with it.
        if (strlen(o->name) == len) return o->has_arg == required_argument;
        hit = o;
        ++nHit;
    }
    // An abbreviation names an option only when it is unique.
    return nHit == 1 && hit->has_arg == required_argument;
}

void u_DmtcArgParse(int argc, char** argv, flgDmtc* F, prmDVEClev* L, prmDVECspc* S, int nLev) {
    // The level tolerances hold 10 levels.
    int nTol = nLev < 0 ? 0 : (nLev > NLEVS ? NLEVS : nLev);
    // With glibc, 0 restarts the scan and resets getopt's internal state, so this parser can run
    // again on another vector.
    optind = 0;  // a fresh scan of this argument vector
    int c;
    // The empty option string allows no short options, so getopt_long reports each of them as
    // unknown.
    while ((c = getopt_long(argc, argv, "", kOpts, nullptr)) != -1) {
        float v = 0;
        switch (c) {
            // nLev and depth are only checked and printed; nTol comes from this function's nLev
            // argument, not from this option.
            case O_NLEV: printf("nLev %d\n", optInt("nLev", optarg)); break;
            case O_DEPTH: printf("depth %d\n", optInt("depth", optarg)); break;
            case O_DTY: {
                size_t len = strlen(optarg);
                // The length must leave room for the terminator within kDtyLen bytes.
                if (len >= (size_t)kDtyLen)
                    u_Stop("u_DmtcArgParse: dty text of %zu characters exceeds %d.\n", len,
                           kDtyLen - 1);
                memcpy(F->dty, optarg, len + 1);
                F->bDty1 = 1;
                printf("dty %s\n", F->dty);
                break;
            }
            // These options and --bDISP all set the same global, so the last one on the command
            // line decides.
            case O_VERBOSE: bDISP = 1; break;
            case O_BRIEF: bDISP = 0; break;
            case O_PRMS: F->bPrms = 1; break;
            case O_BDISP:
                bDISP = optInt("bDISP", optarg);
                printf("bDISP %d\n", bDISP);
                break;
            case O_BDISPMEM:
                bDISPmem = optInt("bDISPmem", optarg);
                printf("bDISPmem %d\n", bDISPmem);
                break;
            case O_CNTTOL:
                // Each per-type option sets both the level matcher's tolMtc and that type's level
                // tolerances.
                v = optFloat("cntTolMtc", "Cnt.tolMtc", optarg);
                L->Cnt.tolMtc = v;
                i_MtrcTolSame(&S->Cnt, nTol, v);
                printf("cntTolMtc %1.3f\n", v);
                break;
            case O_RSGTOL:
                v = optFloat("rsgTolMtc", "Rsg.tolMtc", optarg);
                L->Rsg.tolMtc = v;
                i_MtrcTolSame(&S->Rsg, nTol, v);
                printf("rsgTolMtc %1.3f\n", v);
                break;
            case O_ARCTOL:
                v = optFloat("arcTolMtc", "Arc.tolMtc", optarg);
                L->Arc.tolMtc = v;
                i_MtrcTolSame(&S->Arc, nTol, v);
                printf("arcTolMtc %1.3f\n", v);
                break;
            case O_STRTOL:
                v = optFloat("strTolMtc", "Str.tolMtc", optarg);
                L->Str.tolMtc = v;
                i_MtrcTolSame(&S->Str, nTol, v);
                printf("strTolMtc %1.3f\n", v);
                break;
            case O_WGTPOS:
                // With 0 the floor in i_PrmDVECwPos gives Cnt through Shp 1.1, while Bndg and Paar
                // get 0.
                v = optFloat("wgtPos", "wPos", optarg);
                i_PrmDVECwPos(L, v);
                printf("wgtPos %1.3f\n", v);
                break;
            case O_WGTRGB:
                v = optFloat("wgtRGB", "wRgb", optarg);
                i_PrmDVECwRGB(L, v);
                printf("wgtRgb %1.3f\n", v);
                break;
            case O_TOLMTC:
                // Unlike the per-type options, this sets only the level tolerances of the five
                // types and leaves every tolMtc in L unchanged.
                v = optFloat("tolMtc", "tolMtc", optarg);
                i_PrmDTOLsame(S, nTol, v);
                printf("tolMtc %1.3f (for all descTypes)\n", v);
                break;
            default:  // getopt_long has reported it; the option is ignored
                break;
        }
    }
    if (bDISP != 0) printf("verbose bDISP = %d", bDISP);
}

// ---------------------------------------------------------------- invariants

void u_DmtcFieldNumAssert() {
    // These checks compare only the counts; whether keys and fields come in matching order is not
    // checked here.
    static_assert(plbCntMtc::nKey == prmCntMtc::nFld, "Cnt keys");
    static_assert(prmRsgMtcLab::nKey == prmRsgMtc::nFld, "Rsg keys");
    static_assert(prmArcMtcLab::nKey == prmArcMtc::nFld, "Arc keys");
    static_assert(plbStrMtc::nKey == prmStrMtc::nFld, "Str keys");
    static_assert(plbShpMtc::nKey == prmShpMtcAbst::nFld, "Shp keys");
    static_assert(plbBndgMtc::nKey == prmBndgMtc::nFld, "Bndg keys");
    static_assert(plbPaarMtc::nKey == prmPaarMtc::nFld, "Paar keys");
    plbCntMtc kCnt;
    prmRsgMtcLab kRsg;
    prmArcMtcLab kArc;
    plbStrMtc kStr;
    plbShpMtc kShp;
    plbBndgMtc kBndg;
    plbPaarMtc kPaar;
    prmDVEClev L;
    (void)kCnt, (void)kRsg, (void)kArc, (void)kStr, (void)kShp, (void)kBndg, (void)kPaar, (void)L;
}

// ---------------------------------------------------------------- printers

void DispPrmMtchExtrChngd() {
    puts("Parameters changed:");
    // Prints at most nPrmChangesMtch entries from the start of APARAMFILELINES.
    for (int i = 0; i < nPrmChangesMtch && i < (int)APARAMFILELINES.size(); ++i)
        printf("\t %s \n", APARAMFILELINES[i].c_str());
}

void DispDmtcPrms(const prmDVEClev& L, const char* label) {
    plbCntMtc kCnt;
    prmRsgMtcLab kRsg;
    prmArcMtcLab kArc;
    plbStrMtc kStr;
    plbShpMtc kShp;
    plbBndgMtc kBndg;
    plbPaarMtc kPaar;
    puts(label);
    // An empty title gives the empty line before each type.
    DispLabValFromFields(kCnt.pKey, plbCntMtc::nKey, L.Cnt.pFld, "");
    DispLabValFromFields(kRsg.pKey, prmRsgMtcLab::nKey, L.Rsg.pFld, "");
    DispLabValFromFields(kArc.pKey, prmArcMtcLab::nKey, L.Arc.pFld, "");
    DispLabValFromFields(kStr.pKey, plbStrMtc::nKey, L.Str.pFld, "");
    DispLabValFromFields(kShp.pKey, plbShpMtc::nKey, L.Shp.pFld, "");
    // Paar comes before Bndg here, the same order in which u_DmtcPrmSscanf tries the types.
    DispLabValFromFields(kPaar.pKey, plbPaarMtc::nKey, L.Paar.pFld, "");
    DispLabValFromFields(kBndg.pKey, plbBndgMtc::nKey, L.Bndg.pFld, "");
}

// Only the first five types are printed here; bundles and figures are not.
void DispPrmDVEClev(const prmDVEClev& L, const char* label) {
    puts(label);
    DispPrmCntMtc(L.Cnt);
    DispPrmRsgMtc(L.Rsg);
    DispPrmArcMtc(L.Arc);
    DispPrmStrMtc(L.Str);
    DispPrmShpMtc(L.Shp);
}

void DispDmtcPrmsTolPos(const prmDVEClev& L, const char* label) {
    printf("Default tolerance position: %s\n", label);
    printf("\t cnt  %1.4f\n", L.Cnt.tolPos);
    printf("\t rsg  %1.4f\n", L.Rsg.tolPos);
    printf("\t arc  %1.4f\n", L.Arc.tolPos);
    printf("\t str  %1.4f\n", L.Str.tolPos);
    printf("\t shp  %1.4f\n", L.Shp.tolPos);
    printf("\t paar %1.4f\n", L.Paar.tolPos);
    printf("\t bndg %1.4f\n", L.Bndg.tolPos);
}

void DispDmtcEns(const ensDmtc& E) {
    puts("-----  Ensemble selection -----");
    printf("cnt     %d\n", E.cnt);
    printf("rsg     %d\n", E.rsg);
    printf("arc     %d\n", E.arc);
    printf("str     %d\n", E.str);
    printf("shp     %d\n", E.shp);
    printf("bndg    %d\n", E.bndg);
    printf("paar    %d\n", E.paar);
    puts("--- type ---");
    printf("ess     %d\n", E.ess);
    printf("bas     %d\n", E.bas);
    printf("basG    %d\n", E.basG);
    printf("gstOnly %d\n", E.gstOnly);
}

void DispDmtrEns(const mtrDVEC& M, int, const char*, uint8_t bShow) {
    printf("Metric type was ");
    // bDis is tested first, so a metric with both flags set is printed as Dissimilarity.
    if (M.bDis)
        printf("Dissimilarity");
    else if (M.bSim)
        printf("Similarity");
    else
        DispNotImp("Not Imp? [DispDmtrEns]");
    printf("\n");
    if (!bShow) return;
    const ensDmtc& E = M.Ens;
    // ess or bas adds Cnt, Rsg and Arc, and bas alone also adds Str; Shp, Bndg and Paar are never
    // printed here.
    if (E.cnt || E.ess || E.bas) DispPrmCntMtc(M.Lev.Cnt);
    if (E.rsg || E.ess || E.bas) DispPrmRsgMtc(M.Lev.Rsg);
    if (E.arc || E.ess || E.bas) DispPrmArcMtc(M.Lev.Arc);
    if (E.str || E.bas) DispPrmStrMtc(M.Lev.Str);
}
