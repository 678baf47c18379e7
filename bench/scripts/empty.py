# Start-up and shut-down only: subtracted from the other timings.
