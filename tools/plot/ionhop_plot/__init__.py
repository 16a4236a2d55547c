"""Pictures of Ionhop's output: world maps from a map file, hourly charts from a report."""
