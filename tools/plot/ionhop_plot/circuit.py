"""The circuit file, read by the same rules as ionhop reads it.

A circuit file is a set of keyed lines such as "[Lat1] 48.85".  Every key whose
text occurs anywhere in a line takes its value from the text after the first
"]" of that line; the last line holding a key wins.  ionhop reads the file in
pieces of at most 79 characters (newline included), so an overlong line is
split into pieces that are each matched on their own; this reader does the same
so that both see the same circuit.
"""

import dataclasses
import re

from ionhop_plot.inputfile import readInputBytes

# Characters per read of the circuit file, newline included.
LINE_PIECE_CHARS = 79

# Number of "[FreqNN]" keys: user frequencies 1 to 11.
USER_FREQ_SLOTS = 11

# Room of the text fields: names, and the signal-units and output-mode words.
NAME_FIELD_CHARS = 24
MODE_FIELD_CHARS = 19

# Integer values are kept in 16-bit signed fields; an overlong digit string
# stops growing once it reaches this value, as ionhop's conversion does.
_INTEGER_SATURATION = 1000000000000

# C's isspace(): what the number conversions skip before a number.
_NUMBER_LEADING_SPACE = " \t\n\v\f\r"
# What the text conversion skips before a value.
_TEXT_LEADING_SPACE = " \t"

_INTEGER_PREFIX = re.compile(r"([+-]?)(\d*)")
_REAL_PREFIX = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")


@dataclasses.dataclass
class Circuit:
    """What a circuit file says, with ionhop's defaults for missing keys."""

    day: int = 0
    month: int = 0
    year: int = 0
    sunspotNumber: float = 0.0  # negative in the file: minus a solar flux
    rxName: str = ""
    txName: str = ""
    lat1: float = 0.0
    long1: float = 0.0
    lat2: float = 0.0
    long2: float = 0.0
    powerW: float = 0.0
    gainDbi: float = 0.0
    percentOfTime: int = 0
    minAngleDeg: float = 0.0
    signalUnits: str = "Y"
    outputMode: str = "Normal"
    gridLatCount: int = 1
    gridLongCount: int = 1
    # User frequencies of "[Freq01]" to "[Freq11]", MHz; 0 where not given.
    userFreqMhz: list = dataclasses.field(default_factory=lambda: [0.0] * USER_FREQ_SLOTS)

    @property
    def userFreqCount(self):
        """Number of user frequencies in use: the highest non-zero "[FreqNN]" slot.
        A zero frequency below it stays in use as a slot of 0 MHz."""
        for slot in range(USER_FREQ_SLOTS, 0, -1):
            if self.userFreqMhz[slot - 1] != 0.0:
                return slot
        return 0

    @property
    def effectiveSunspotNumber(self):
        """The sunspot number the prediction uses: given, or derived from a flux."""
        if self.sunspotNumber < 0.0:
            return fluxToSunspot(-self.sunspotNumber)
        return self.sunspotNumber


def fluxToSunspot(f):
    return 4.525515e-06 * f ** 3.0 + ((1.797429 * f + (-103.7767)) - 0.003384356 * f * f)


def parseIntValue(text):
    sign, digits = _INTEGER_PREFIX.match(text.lstrip(_NUMBER_LEADING_SPACE)).groups()
    value = 0
    for digit in digits:
        if value < _INTEGER_SATURATION:
            value = value * 10 + int(digit)
    if sign == "-":
        value = -value
    return (value + 0x8000) % 0x10000 - 0x8000  # kept as a 16-bit signed integer


def parseRealValue(text):
    match = _REAL_PREFIX.match(text.lstrip(_NUMBER_LEADING_SPACE))
    return float(match.group(0)) if match else 0.0


def parseTextValue(text, fieldChars):
    value = text.lstrip(_TEXT_LEADING_SPACE)
    cut = value.find("\n")
    if cut >= 0:
        value = value[:cut]
    return value[:fieldChars]


def _field(name, convert):
    def apply(circuit, value):
        setattr(circuit, name, convert(value))
    return apply


def _textField(name, fieldChars):
    return _field(name, lambda value: parseTextValue(value, fieldChars))


def _userFreq(slot):
    def apply(circuit, value):
        circuit.userFreqMhz[slot - 1] = parseRealValue(value)
    return apply


# The keys in the order ionhop tests them, each with how it stores its value.
CIRCUIT_KEYS = [
    ("[Day]", _field("day", parseIntValue)),
    ("[Month]", _field("month", parseIntValue)),
    ("[Year]", _field("year", parseIntValue)),
    ("[SSN]", _field("sunspotNumber", parseRealValue)),
    ("[RXName]", _textField("rxName", NAME_FIELD_CHARS)),
    ("[Lat1]", _field("lat1", parseRealValue)),
    ("[Long1]", _field("long1", parseRealValue)),
    ("[TXName]", _textField("txName", NAME_FIELD_CHARS)),
    ("[Lat2]", _field("lat2", parseRealValue)),
    ("[Long2]", _field("long2", parseRealValue)),
    ("[Power]", _field("powerW", parseRealValue)),
    ("[Gain]", _field("gainDbi", parseRealValue)),
    ("[Percent]", _field("percentOfTime", parseIntValue)),
    ("[MinAngle]", _field("minAngleDeg", parseRealValue)),
    ("[S-Signal]", _textField("signalUnits", MODE_FIELD_CHARS)),
    ("[Output]", _textField("outputMode", MODE_FIELD_CHARS)),
    ("[Nb-Lat]", _field("gridLatCount", parseIntValue)),
    ("[Nb-Long]", _field("gridLongCount", parseIntValue)),
] + [("[Freq%02d]" % slot, _userFreq(slot)) for slot in range(1, USER_FREQ_SLOTS + 1)]


def applyCircuitLine(circuit, line):
    """Applies one piece of the circuit file to the circuit."""
    bracket = line.find("]")
    if bracket < 0:
        return
    value = line[bracket + 1:]
    for key, store in CIRCUIT_KEYS:
        if key in line:
            store(circuit, value)


def linePieces(text):
    """The pieces in which ionhop reads a circuit file: up to and including each
    newline, at most LINE_PIECE_CHARS characters each.  A carriage return
    before a newline belongs to the line end and takes no room in a piece."""
    text = text.replace("\r\n", "\n")
    start = 0
    while start < len(text):
        newline = text.find("\n", start, start + LINE_PIECE_CHARS)
        end = newline + 1 if newline >= 0 else min(start + LINE_PIECE_CHARS, len(text))
        yield text[start:end]
        start = end


def parseCircuit(text):
    circuit = Circuit()
    for piece in linePieces(text):
        applyCircuitLine(circuit, piece)
    return circuit


def readCircuit(path):
    raw = readInputBytes(path, "circuit file")
    # Pieces and fields are counted in bytes, as ionhop counts them; Latin-1
    # keeps one character per byte, and names are re-decoded as UTF-8 where
    # they can be.
    circuit = parseCircuit(raw.decode("latin-1"))
    for name in ("txName", "rxName"):
        setattr(circuit, name, _asUtf8(getattr(circuit, name)))
    return circuit


def _asUtf8(latin1Text):
    try:
        return latin1Text.encode("latin-1").decode("utf-8")
    except UnicodeDecodeError:
        return latin1Text

