#pragma once

/** The windowed-sinc kernel shared by every delay line in the process: 257 rows of 16 taps,
    row r for the fraction 1 - r/256. Built once, on first request, and never changed after.
*/
class BBDSincTable
{
public:
    static constexpr int numRows = 257;
    static constexpr int numTaps = 16;

    /** The table's rows, 16-byte aligned; the first call builds it (thread-safe). */
    static const float* getRows() noexcept;

    /** One tap in double precision, as the table stores it rounded to float. */
    static double computeTap (int row, int tap) noexcept;
};
